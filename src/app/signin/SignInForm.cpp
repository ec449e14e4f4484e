/*
 * Builds the pieces the sign-in screens have in common: a root view, underlined fields, a single
 * alert and the title bar. It keeps no state of its own; the last alert and the bar's height
 * belong to the calling screen and are updated through references. A screen sets its root view
 * before asking for the bar, which is sized by and added to that view.
 */
#include "app/signin/SignInForm.h"

#include "app/ViewControllerCustom.h"
#include "components/PublicUtil.h"
#include "controls/KWAlertView.h"
#include "controls/WQNavView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

std::shared_ptr<ui::View> SignInForm::newRootView()
{
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    root->setBackgroundColor(ui::Color::whiteColor());
    return root;
}

std::shared_ptr<ui::TextField> SignInForm::addField(
    ui::View& root, const ui::Rect& frame, double lineWidth, const std::string& placeholder, const char* id)
{
    auto field = std::make_shared<ui::TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(ui::Font::systemFont(16));
    field->setAccessibilityIdentifier(id);
    root.addSubview(field);
    // The line starts where the field ends: a frame at y = 176 and 44 high puts it at 220.
    auto line = std::make_shared<ui::View>(ui::Rect { { frame.origin.x, frame.origin.y + frame.size.height }, { lineWidth, 1 } });
    line->setBackgroundColor(ui::Color::rgb255(221, 221, 221));
    root.addSubview(line);
    return field;
}

void SignInForm::showAlert(std::shared_ptr<KWAlertView>& last, const std::string& message)
{
    // Dismissed first, so a screen's alerts do not pile up.
    if (last)
        last->dismiss();
    last = KWAlertView::showAlertWithTitle(std::string(), message);
}

std::shared_ptr<WQNavView> SignInForm::addPersonalBar(ui::ViewController& screen, WQNavViewDelegate* delegate, double& navH)
{
    // Written back to the caller, so the screen's own height matches the bar drawn.
    if (navH == 0)
        navH = 64;
    auto bar = std::make_shared<WQNavView>(ui::Rect { { 0, 0 }, { screen.view()->bounds().size.width, navH } });
    bar->setDelegate(delegate);
    bar->navTitle()->setText(PublicUtil::multiLanguageString("login.personal.title"));
    bar->navTitle()->setTextColor(ui::Color::whiteColor());
    bar->navTitle()->setFont(ViewControllerCustom::adjustFont(screen, ui::Font::boldSystemFont(17)).value());
    bar->setBackgroundColor(ui::Color::rgb255(49, 49, 49));
    screen.view()->addSubview(bar);
    return bar;
}
