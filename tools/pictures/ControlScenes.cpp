// The shared controls in their main states, each placed on a white window.
#include "Scene.h"

#include "components/DateFormatter.h"
#include "controls/CollectionItemViewLayout.h"
#include "controls/ContactImageModel.h"
#include "controls/CustomPickerView.h"
#include "controls/GSCollectionViewFlowLayout.h"
#include "controls/HorizontalTableView.h"
#include "controls/JKSearchBar.h"
#include "controls/LimitTextField.h"
#include "controls/NavigationTitleView.h"
#include "controls/PopTool.h"
#include "controls/PopoverListView.h"
#include "controls/VRPickView.h"
#include "controls/WJTextView.h"
#include "controls/WQNavView.h"
#include "controls/ZTFeatureMaskView.h"
#include "controls/customActionSheet.h"
#include "platform/foundation/Bundle.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDelegateFlowLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextInputMode.h"
#include "platform/ui/Window.h"

using ui::Rect;

namespace pictures {

namespace {

// Picks one of nine fixed colours and wraps round, so hue(9) gives the same red as hue(0). The
// index must not be negative, because the remainder keeps its sign in C++ and would point in front
// of the array.
ui::Color hue(int i)
{
    static const ui::Color colours[]
        = { ui::Color::rgb255(231, 76, 60), ui::Color::rgb255(46, 204, 113), ui::Color::rgb255(52, 152, 219),
              ui::Color::rgb255(241, 196, 15), ui::Color::rgb255(155, 89, 182), ui::Color::rgb255(26, 188, 156),
              ui::Color::rgb255(230, 126, 34), ui::Color::rgb255(52, 73, 94), ui::Color::rgb255(149, 165, 166) };
    return colours[i % 9];
}

// Three bars are stacked with each frame 20 points below its caption. Just the third is tapped, so
// the two above it stay idle in the same picture.
void sceneSearchBar(Stage& stage)
{
    stage.caption("Left icon, idle", 40);
    auto left = std::make_shared<JKSearchBar>(Rect(0, 60, 375, 50));
    left->setPlaceholder("Search the directory");
    stage.window().addSubview(left);

    stage.caption("Centred icon, idle", 130);
    auto centred = std::make_shared<JKSearchBar>(Rect(0, 150, 375, 50));
    centred->setIconAlign(1);
    centred->setPlaceholder("Search");
    centred->setPlaceholderColor(ui::Color::gray());
    stage.window().addSubview(centred);

    stage.caption("Centred icon, editing", 220);
    auto editing = std::make_shared<JKSearchBar>(Rect(0, 240, 375, 50));
    editing->setIconAlign(1);
    editing->setPlaceholder("Search");
    stage.window().addSubview(editing);
    // The tap has to come first: type() names no field, so the text goes to whichever one holds
    // the focus.
    uitest::tap(*editing->textField());
    uitest::type("Zhang");
    stage.shootNow("JKSearchBar");
}

// The date is a fixed one, so the wheels stand at the same place on each run. If the text could
// not be parsed, value_or(0) would still open the panel, at time zero.
void sceneDateAndTimePicker(Stage& stage)
{
    auto panel = VRPickView::initDatePickWithDate(
        DateFormatter("yyyy-MM-dd HH:mm").dateFromString("2025-03-15 14:30").value_or(0),
        ui::DatePickerMode::DateAndTime, true);
    panel->setToolbarTintColor(ui::Color::rgb255(249, 249, 249));
    panel->show();
    stage.shootNow("VRPickView-dateAndTime");
}

// Takes two pictures in one scene. The first panel is removed before the second is built,
// otherwise it would still be up behind the two-level one.
void sceneListPickers(Stage& stage)
{
    auto one = VRPickView::initPickviewWithArray({ "Beijing", "Shanghai", "Shenzhen", "Guangzhou" }, false);
    one->show();
    stage.shootNow("VRPickView-oneColumn");
    one->remove();
    // Each outer entry pairs a first-level title with its own second-level list. The lists differ
    // in length, three cities for Guangdong and two for Zhejiang, so the second column depends on
    // the choice in the first.
    auto two = VRPickView::initPickviewWithArray(
        { { { "Guangdong", { "Guangzhou", "Shenzhen", "Zhuhai" } } }, { { "Zhejiang", { "Hangzhou", "Ningbo" } } } },
        false);
    two->show();
    stage.shootNow("VRPickView-twoLevels");
}

void sceneDatePickerPanel(Stage& stage)
{
    // The panel's 40-point keys are made for the Chinese titles.
    foundation::Bundle::main().setPreferredLanguages({ "zh-Hans" });
    stage.caption("Date and time", 180);
    // The panel is built after the language has been chosen, so titles it looks up while it is
    // being constructed already come out in Chinese.
    auto panel = std::make_shared<CustomPickerView>(Rect(0, 200, 375, 240), 2, 1);
    panel->setBackgroundColor(ui::Color::white(0.95));
    stage.window().addSubview(panel);
    stage.shootNow("CustomPickerView");
}

// The button and the avatar are placed first, because the guide works out its holes from views
// that already have their frames in the window. The holes, the picture and the close button are
// all added before show().
void sceneFeatureGuide(Stage& stage)
{
    auto button = std::make_shared<ui::Button>(Rect(40, 200, 140, 44));
    button->setTitle("Add contact");
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(hue(2));
    stage.window().addSubview(button);
    auto avatar = std::make_shared<ui::View>(Rect(260, 400, 60, 60));
    avatar->setBackgroundColor(hue(0));
    stage.window().addSubview(avatar);

    auto guide = std::make_shared<ZTFeatureMaskView>();
    guide->setMaskedView(stage.windowPointer());
    guide->addTransparencyInReferenceViewWider(*button, 6, 8);
    guide->addTransparencyInReferenceView(*avatar);
    // The avatar covers x 260 to 320 and y 400 to 460, this rectangle x 290 to 340 and y 430 to
    // 480. They share a square of 30 by 30 points, which shows how the mask treats two holes that
    // cross.
    guide->addTransparencyRect(Rect(290, 430, 50, 50), 25); // overlaps the sharp hole
    // A plain coloured image stands in the place of a hint picture, positioned relative to the
    // button and not by window coordinates. It moves along if the button's frame is changed.
    guide->addImageReferenceViewWithOuterSpacingRightSpacingBottom(
        ui::Image::withColor(ui::Color::rgb255(255, 214, 0), { 100, 24 }), *button, 4, 8);
    guide->addCloseButtonWithImage(ui::Image::named("icon_menu_pressed"), Rect(320, 40, 45, 42));
    guide->show();
    stage.shootNow("ZTFeatureMaskView");
}

// Shows two separate controls in one picture: the complete bar at the top, and below it a title
// view inside a plain dark strip that serves as its background.
void sceneNavigationBarAndTitle(Stage& stage)
{
    auto bar = std::make_shared<WQNavView>(Rect(0, 0, 375, 64));
    bar->setBackgroundColor(ui::Color::rgb255(0, 160, 198));
    bar->navTitle()->setText("My profile");
    bar->rightBtn()->setTitle("Save");
    stage.window().addSubview(bar);

    auto titleBar = std::make_shared<ui::View>(Rect(0, 100, 375, 44));
    titleBar->setBackgroundColor(ui::Color::rgb255(52, 73, 94));
    stage.window().addSubview(titleBar);
    auto title = std::make_shared<NavigationTitleView>(Rect(0, 0, 200, 44));
    title->startAnimating();
    title->setTitle("Connecting");
    // The width is read back after setTitle, so a width that the title view has chosen for its
    // text is kept and only the position is set here. The x of 110 counts from the left edge of
    // titleBar, not of the window.
    title->setFrame(Rect(110, 0, title->frame().width(), 44));
    titleBar->addSubview(title);
    stage.shootNow("WQNavView-NavigationTitleView");
}

// The first view stays empty so that its placeholder is visible; the second has a placeholder too,
// but its text takes over. The thin borders make the real extent of each view visible on the white
// window.
void scenePlaceholderTextView(Stage& stage)
{
    stage.caption("Empty, with its placeholder", 40);
    auto empty = std::make_shared<WJTextView>(Rect(16, 60, 343, 80));
    empty->setPlacehoder("Meeting agenda, up to 200 characters");
    empty->layer().setBorderWidth(1);
    empty->layer().setBorderColor(ui::Color::lightGray());
    stage.window().addSubview(empty);

    stage.caption("With text, growing", 160);
    auto full = std::make_shared<WJTextView>(Rect(16, 180, 343, 40));
    full->setPlacehoder("Agenda");
    // Growing is switched on before the text is set, so that the change of text already happens in
    // that mode. The three lines need more than the 40 points the view starts with.
    full->setIsAutoHeight(true);
    full->setText("1. Quarterly figures\n2. Hiring plan\n3. Any other business");
    full->layer().setBorderWidth(1);
    full->layer().setBorderColor(ui::Color::lightGray());
    stage.window().addSubview(full);

    stage.shootNow("WJTextView");
}

void sceneLengthLimitedField(Stage& stage)
{
    // The fields set themselves up (limit 20) when loaded from an interface file.
    ui::InterfaceFactory::shared().registerNib("LimitSnapshot", [](ui::Responder*) {
        std::vector<std::shared_ptr<ui::View>> views;
        views.push_back(std::make_shared<LimitTextField>(Rect(0, 0, 343, 36)));
        return views;
    });
    // Builds one captioned field and returns it focused. The frame starts 20 points below the
    // caption, and the tap comes before any text is entered, so the callers work on the field that
    // is being edited. Each call moves the focus to the newest field.
    auto limited = [&](const std::string& text, double y) {
        stage.caption(text, y);
        auto field = ui::InterfaceFactory::shared().loadNibView<LimitTextField>("LimitSnapshot");
        field->setFrame(Rect(16, y + 20, 343, 36));
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        stage.window().addSubview(field);
        uitest::tap(*field);
        return field;
    };
    // Eleven characters stay under the limit of 20, so this field shows the text unchanged.
    limited("Length-limited field", 40)->setText("Weekly sync");
    auto cut = limited("A paste of 26 letters, cut to 20", 110);
    // Goes in as a paste, which the field can treat as user input. Of the 26 letters the first 20
    // remain, a to t.
    cut->paste("abcdefghijklmnopqrstuvwxyz");
    // The input language is switched before the third field is tapped, so that its whole editing
    // session runs under Chinese input. The two fields above got their text before the switch.
    ui::TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    auto composing = limited("Pinyin composing beyond 20: not cut yet", 180);
    composing->paste("abcdefghijklmnopqr");
    // The 18 pasted letters and the 5 marked ones make 23, which is over the limit. Marked text is
    // still being composed, and cutting it would break the input, so the field waits. The range {
    // 5, 0 } puts the caret behind the last marked letter.
    composing->setMarkedText("nihao", { 5, 0 });
    stage.shootNow("LimitTextField");
}

// Draws three arrangements from one model: grouped tiles for one to nine people, a row side by
// side, and a right-aligned row. The model gets the container to compute positions from, but the
// scene itself adds each returned view to it.
void sceneAvatarMosaics(Stage& stage)
{
    ContactImageModel model;
    for (int count = 1; count <= 9; ++count) {
        // Five squares fit in a line, 70 points apart. Count 5 lands at x 296, y 60; count 6 wraps
        // to x 16, y 130; count 9 ends at x 226, y 130.
        const double x = 16 + ((count - 1) % 5) * 70, y = 60 + ((count - 1) / 5) * 70;
        auto square = std::make_shared<ui::View>(Rect(x, y, 42, 42));
        square->setBackgroundColor(ui::Color::white(0.9));
        stage.window().addSubview(square);
        for (int i = 0; i < count; ++i) {
            auto v = model.contactsGroupConf(count, i, *square);
            // With at most nine tiles in a square, hue(i) gives each one its own colour, so a
            // misplaced or hidden tile is easy to spot.
            v->setImage(ui::Image::withColor(hue(i), { 22, 22 }));
            square->addSubview(v);
        }
    }
    stage.caption("Side by side", 220);
    auto row = std::make_shared<ui::View>(Rect(16, 240, 343, 50));
    stage.window().addSubview(row);
    for (int i = 0; i < 8; ++i) {
        auto v = model.contactsGroup(8, i, *row);
        v->setBackgroundColor(hue(i));
        row->addSubview(v);
    }
    stage.caption("Right-aligned", 310);
    auto right = std::make_shared<ui::View>(Rect(16, 330, 150, 42));
    stage.window().addSubview(right);
    for (int i = 0; i < 4; ++i) {
        auto v = model.contactsNum(4, i, *right);
        // Starting at the fourth colour sets these four apart from the first tiles of the row
        // above.
        v->setImage(ui::Image::withColor(hue(i + 3), { 32, 32 }));
        right->addSubview(v);
    }
    stage.shootNow("ContactImageModel");
}

// Serves as data source and as size delegate from one vector: its length is the item count, its
// entries are the sizes. Fill it before the view asks.
struct Tiles : ui::CollectionViewDataSource, ui::CollectionViewDelegateFlowLayout {
    std::vector<ui::Size> sizes;
    double alpha = 1;
    int numberOfItemsInSection(ui::CollectionView&, int) override { return int(sizes.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& view, const ui::IndexPath& path) override
    {
        // The view must have a class registered under "tile" before this runs. A reused cell
        // brings its old colour along, so the colour is set on each request.
        auto cell = view.dequeueReusableCell("tile", path);
        cell->contentView().setBackgroundColor(hue(path.item()).withAlpha(alpha));
        return cell;
    }
    std::optional<ui::Size> sizeForItemAtIndexPath(
        ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath& path) override
    {
        // There is no range check; the index fits because the item count comes from the same
        // vector. Shortening it without reloading the view would break that.
        return sizes[size_t(path.item())];
    }
};

void sceneCollectionLayouts(Stage& stage)
{
    stage.caption("Square grid", 30);
    auto squares = std::make_shared<Tiles>();
    // The grid is given a data source but no delegate, so what counts here is the number of
    // entries, ten. The size of its squares is up to the layout.
    squares->sizes.assign(10, { 75, 75 });
    auto grid
        = std::make_shared<ui::CollectionView>(Rect(0, 50, 375, 160), std::make_shared<CollectionItemViewLayout>());
    grid->registerClass<ui::CollectionViewCell>("tile");
    grid->setDataSource(squares);
    grid->setBackgroundColor(ui::Color::whiteColor());
    stage.window().addSubview(grid);

    stage.caption("Left-packed lines; mixed heights pile up at the left", 230);
    auto packed = std::make_shared<Tiles>();
    // Tiles that overlap stay visible through each other, which the caption's "pile up" needs.
    packed->alpha = 0.6;
    // Six tiles are 40 points high and one is 20, which makes one line uneven. The differing
    // widths show that a line is packed by each tile's own width.
    packed->sizes = { { 60, 40 }, { 90, 40 }, { 60, 40 }, { 120, 40 }, { 60, 40 }, { 60, 20 }, { 60, 40 } };
    auto layout = std::make_shared<GSCollectionViewFlowLayout>();
    // The insets of 15 on the left and right leave 345 of the 375 points for tiles.
    layout->setSectionInset({ 0, 15, 0, 15 });
    auto left = std::make_shared<ui::CollectionView>(Rect(0, 250, 375, 200), layout);
    left->registerClass<ui::CollectionViewCell>("tile");
    left->setDataSource(packed);
    left->setDelegate(packed);
    left->setBackgroundColor(ui::Color::white(0.95));
    stage.window().addSubview(left);
    stage.shootNow("CollectionLayouts");
}

// Twelve columns of 125 points make a strip 1500 points long, of which the 375-point view shows
// three at a time.
struct Strip : HorizontalTableViewDelegate {
    uint64_t numberOfColumnsForTableView(HorizontalTableView&) override { return 12; }
    float columnWidthForTableView(HorizontalTableView&) override { return 125; }
    std::shared_ptr<ui::View> tableView(HorizontalTableView& strip, uint64_t index) override
    {
        // The strip hands back a column it no longer shows, or null when it has none, and then a
        // new label is made. The cast below holds because this delegate supplies nothing but
        // labels. Any other view type would break it.
        auto view = strip.dequeueColumnView();
        if (!view)
            view = std::make_shared<ui::Label>();
        auto label = std::static_pointer_cast<ui::Label>(view);
        // Frame, text and colour are set on new and reused labels alike, since a reused one still
        // carries another column's values.
        label->setFrame(Rect(0, 0, 125, 10));
        label->setText("Column " + std::to_string(index));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(hue(int(index)));
        return label;
    }
};

void sceneColumnStrip(Stage& stage)
{
    auto strip = std::make_shared<HorizontalTableView>(Rect(0, 100, 375, 160));
    auto columns = std::make_shared<Strip>();
    strip->setDelegate(columns);
    stage.window().addSubview(strip);
    // The strip can only ask for columns once its delegate is set. The pump then lets the layout
    // run, so the content is there before the offset is changed.
    strip->refreshData();
    uitest::pump();
    // Skips two columns of 125 points, so columns 2, 3 and 4 fill the view, counted from zero.
    // This shows the strip after scrolling and not just in its first state.
    strip->scrollView()->setContentOffset({ 250, 0 });
    stage.shootNow("HorizontalTableView");
}

// Supplies five fixed rows. Rows count from zero and the labels from one, so they run from
// "Meeting room 1" to "Meeting room 5".
struct Names : PopoverListDatasource {
    int numberOfRowsInSection(PopoverListView&, int) override { return 5; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(PopoverListView&, const ui::IndexPath& path) override
    {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel()->setText("Meeting room " + std::to_string(path.row + 1));
        return cell;
    }
};

// Shows the list with both buttons and then without any. Each wait of half a second lets an
// appearance or a dismissal finish, so that neither picture catches a list halfway and the first
// list is gone before the second opens.
void scenePopoverLists(Stage& stage)
{
    auto list = std::make_shared<PopoverListView>(Rect(0, 0, 280, 300));
    list->titleName()->setText("Choose a room");
    list->setDatasource(std::make_shared<Names>());
    // The empty second argument leaves the button without an action; it only has to be drawn.
    list->setDoneButtonWithTitle("Done", {});
    list->setCancelButtonTitle("Cancel", {});
    list->show();
    uitest::advance(0.5);
    stage.shootNow("PopoverListView-buttons");
    list->dismiss();
    uitest::advance(0.5);

    auto plain = std::make_shared<PopoverListView>(Rect(0, 0, 240, 220));
    plain->titleName()->setText("Share to");
    plain->setDatasource(std::make_shared<Names>());
    plain->show();
    uitest::advance(0.5);
    stage.shootNow("PopoverListView-dimmed");
}

// The presenter is one shared object, so its settings carry over from one display to the next and
// beyond this scene. The same label is shown twice, which is why the first display is hidden
// before the second begins.
void scenePopUpPresenter(Stage& stage)
{
    auto tool = PopTool::sharedInstance();
    auto content = std::make_shared<ui::Label>(Rect(0, 0, 200, 150));
    content->setText("Pop-up content");
    content->setTextAlignment(ui::TextAlignment::Center);
    content->setTextColor(ui::Color::whiteColor());
    tool->setCloseButtonType(2);
    tool->showWithPresentView(content, true);
    // The first display is animated and needs time to come to rest. The second is not, so a single
    // pump is enough there.
    uitest::advance(2);
    stage.shootNow("PopTool-radial");
    tool->hideAnimated(false, nullptr);

    tool->setShadeBackgroundType(1);
    tool->setCloseButtonType(1);
    tool->showWithPresentView(content, false);
    uitest::pump();
    stage.shootNow("PopTool-flat");
    tool->hideAnimated(false, nullptr);
    // Puts the shade type back to 0. Otherwise the next user of the shared tool, including another
    // run of this scene, would start with type 1.
    tool->setShadeBackgroundType(0);
}

void sceneWhiteActionSheet(Stage& stage)
{
    auto sheet = std::make_shared<customActionSheet>("Share the meeting");
    sheet->addButton("WeChat");
    sheet->addButton("Copy the link");
    sheet->addButton("Cancel", ui::ActionSheet::ButtonStyle::Cancel);
    sheet->showInView(stage.window());
    stage.shootNow("customActionSheet");
    // Index 2 is the third button added, Cancel, counting from zero. The sheet is closed without
    // animation once the picture is taken, so it is not left open.
    sheet->dismiss(2, false);
}

} // namespace

// The scene functions are local to this file, so this table is the way to reach them. A new scene
// needs an entry here with its name, its backdrop and its function.
std::vector<Scene> controlScenes()
{
    constexpr auto kBackdrop = Stage::Backdrop::White;
    return {
        { "SearchBar", kBackdrop, sceneSearchBar },
        { "DateAndTimePicker", kBackdrop, sceneDateAndTimePicker },
        { "ListPickers", kBackdrop, sceneListPickers },
        { "DatePickerPanel", kBackdrop, sceneDatePickerPanel },
        { "FeatureGuide", kBackdrop, sceneFeatureGuide },
        { "NavigationBarAndTitle", kBackdrop, sceneNavigationBarAndTitle },
        { "PlaceholderTextView", kBackdrop, scenePlaceholderTextView },
        { "LengthLimitedField", kBackdrop, sceneLengthLimitedField },
        { "AvatarMosaics", kBackdrop, sceneAvatarMosaics },
        { "CollectionLayouts", kBackdrop, sceneCollectionLayouts },
        { "ColumnStrip", kBackdrop, sceneColumnStrip },
        { "PopoverLists", kBackdrop, scenePopoverLists },
        { "PopUpPresenter", kBackdrop, scenePopUpPresenter },
        { "WhiteActionSheet", kBackdrop, sceneWhiteActionSheet },
    };
}

} // namespace pictures
