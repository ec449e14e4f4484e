/*
 * Lays out a grid of keys three across and turns touches on it into edits of the text field that
 * last began editing. A notification supplies that field. The pad handles the touches itself: it
 * lights the key under the finger, and on release keyReleased uses the key's flags to choose
 * between typing, deleting, dialling and ending. Typing and deleting ask the field's delegate
 * before they change the text. Pads come from the factories because the notification observer
 * needs a pad that a shared pointer already owns.
 */
#include "controls/NumberPad.h"

#include "components/PublicUtil.h"
#include "controls/NumberPadGrid.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"

namespace {

// Held weakly, so this record does not keep a pad alive. Only initWithFrame writes it, so a simple
// pad is not found through sharedInstance.
std::weak_ptr<NumberPad>& lastFullPad()
{
    static std::weak_ptr<NumberPad> pad;
    return pad;
}

bool isTallPhone()
{
    return ui::Screen::main().bounds().height() == 812;
}

// "1" to "9" read as a number; every other label is a key of its own kind.
bool hasLeadingInteger(const std::string& label)
{
    return label.size() == 1 && label[0] >= '1' && label[0] <= '9';
}

const ui::Color kVideoGreen = ui::Color::rgb255(43, 187, 106);
const ui::Color kAudioBlue = ui::Color::rgb255(31, 158, 230);

} // namespace

NumberPad::NumberPad(Token, const ui::Rect& frame, bool simple)
    : ui::View(frame)
    , isSimple_(simple)
{
    // A full pad of 375 x 360 has five rows of 125 x 72 keys. On a tall phone each key loses 5
    // points and becomes 67 high, which leaves 25 points free under the last row; a simple pad,
    // with four rows, leaves 20. drawRect relies on these same two amounts.
    keySize_ = { frame.width() / 3, frame.height() / (simple ? 4 : 5) };
    if (isTallPhone())
        keySize_.height -= 5;
    setBackgroundColor(ui::Color::whiteColor());
    // Has to follow the key size, because addKey places each key by it.
    build();
}

NumberPad::~NumberPad()
{
    // Zero means that followTextFields never ran and there is nothing to remove.
    if (observer_)
        foundation::NotificationCenter::defaultCenter().removeObserver(observer_);
}

// Cannot be called from the constructor: sharedFromThis needs a shared pointer that already owns
// the pad. The callback captures the pad weakly, so the observer does not prolong its life.
void NumberPad::followTextFields()
{
    std::weak_ptr<NumberPad> weak = std::static_pointer_cast<NumberPad>(sharedFromThis());
    observer_ = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::TextField::textDidBeginEditingNotification, nullptr, [weak](const foundation::Notification& n) {
            if (auto self = weak.lock())
                self->beginEditing(n);
        });
}

std::shared_ptr<NumberPad> NumberPad::initWithFrame(const ui::Rect& frame)
{
    ui::assertMainThread();
    auto pad = std::make_shared<NumberPad>(Token {}, frame, false);
    pad->followTextFields();
    // A newer full pad takes the place of an earlier one here, even if the earlier one still
    // exists.
    lastFullPad() = pad;
    return pad;
}

std::shared_ptr<NumberPad> NumberPad::initWithSampleFrame(const ui::Rect& frame)
{
    ui::assertMainThread();
    auto pad = std::make_shared<NumberPad>(Token {}, frame, true);
    pad->followTextFields();
    return pad;
}

std::shared_ptr<NumberPad> NumberPad::instance(bool simple)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    // On a screen 812 points high the full pad is about 366 high and the simple one about 292.
    const ui::Rect frame(0, 0, screen.width(), screen.height() / (simple ? simpleHeightDivisor : fullHeightDivisor));
    auto pad = simple ? initWithSampleFrame(frame) : initWithFrame(frame);
    pad->setReturnKey("");
    pad->layer().setBorderWidth(1);
    pad->layer().setBorderColor(ui::Color::rgb255(225, 225, 225, 0.4));
    return pad;
}

std::shared_ptr<NumberPad> NumberPad::sharedInstance()
{
    return lastFullPad().lock();
}

// Takes the key's place from the number of subviews already there, so the keys must be the pad's
// only subviews and the order of the calls is the layout. With 125 x 72 keys the eleventh key has
// i = 10, which is column 1 and row 3, at (125, 216).
std::shared_ptr<NumberPadGrid> NumberPad::addKey(const std::string& label)
{
    const size_t i = subviews().size();
    auto key = std::make_shared<NumberPadGrid>(
        ui::Rect(keySize_.width * double(i % 3), keySize_.height * double(i / 3), keySize_.width, keySize_.height));
    key->numberLabel()->setText(label);
    if (!hasLeadingInteger(label))
        key->setCenterAlignment(true);
    addSubview(key);
    return key;
}

// Adds the keys row by row. The last row is hide, "0", backspace on the simple pad and video,
// hide, audio on the full one. The dial captions depend on the language, so the keys are told
// apart by flags and not by their text.
void NumberPad::build()
{
    for (const char* digit : { "1", "2", "3", "4", "5", "6", "7", "8", "9" })
        addKey(digit);
    auto makeReturn = [this] {
        auto key = addKey("Return");
        key->setImage(ui::Image::named("icon_hidden"));
        key->setIsReturn(true);
        returnGrid_ = key;
    };
    auto makeBackspace = [this] {
        auto key = addKey("←");
        key->setImage(ui::Image::named("icon_delete"));
        // keyReleased tests this flag before it types, so the arrow in the label does not reach
        // the field.
        key->setIsBackspace(true);
    };
    if (isSimple_) {
        makeReturn();
        addKey("0");
        makeBackspace();
    } else {
        addKey("*");
        addKey("0");
        makeBackspace();
        auto video = addKey(PublicUtil::multiLanguageString("conf.btn.tit.Video"));
        video->numberLabel()->setTextColor(kVideoGreen);
        video->setImageLabel(ui::Image::named("icon_call_video"));
        video->setDialVideo(true);
        // A reversed key keeps its own caption colour, since setActive changes only its
        // background.
        video->setReverseState(true);
        makeReturn();
        auto audio = addKey(PublicUtil::multiLanguageString("conf.btn.tit.Audio"));
        audio->numberLabel()->setTextColor(kAudioBlue);
        audio->setImageLabel(ui::Image::named("icon_call_audio"));
        audio->setDialCall(true);
        audio->setReverseState(true);
    }
    // Gives the keys their idle background; until setActive first runs they are clear.
    deactivateAll();
}

std::vector<std::shared_ptr<NumberPadGrid>> NumberPad::keys() const
{
    std::vector<std::shared_ptr<NumberPadGrid>> out;
    for (const auto& v : subviews())
        if (auto key = std::dynamic_pointer_cast<NumberPadGrid>(v))
            out.push_back(key);
    return out;
}

void NumberPad::setReturnKey(const std::string& text)
{
    if (returnGrid_)
        returnGrid_->numberLabel()->setText(text);
}

// Clears the keys first, so a key lit by a touch goes out. The audio key still decides in
// setActive whether it lights up, which it does only when the field of the latest full pad has
// text.
void NumberPad::setCallUI(bool callUI)
{
    deactivateAll();
    if (!callUI)
        return;
    for (const auto& key : keys())
        if (key->dialCall())
            key->setActive(true);
}

void NumberPad::beginEditing(const foundation::Notification& notification)
{
    // The static_cast is unchecked, so the sender has to be a ui::View. The dynamic_cast then
    // gives null for a view that is not a text field.
    auto* view = const_cast<ui::View*>(static_cast<const ui::View*>(notification.object));
    textField_.set(dynamic_cast<ui::TextField*>(view));
}

// Turns start and end offsets into a location and a length: 3 to 5 becomes location 3, length 2. A
// bare caret has length 0.
ui::Range NumberPad::rangeFromTextRange(const ui::TextRange& range, const ui::TextInput&)
{
    return { range.start.offset, range.end.offset - range.start.offset };
}

void NumberPad::deactivateAll()
{
    for (const auto& key : keys())
        key->setActive(false);
}

// Sets every key and not just the one hit, so a finger sliding to another key puts out the one it
// left, and a point outside the keys lights none.
void NumberPad::highlight(ui::Point point)
{
    for (const auto& key : keys())
        key->setActive(key->frame().contains(point));
}

void NumberPad::touchesBegan(const ui::TouchList& touches, const ui::Event&)
{
    if (!touches.empty())
        highlight(touches.front()->locationIn(this));
}

void NumberPad::touchesMoved(const ui::TouchList& touches, const ui::Event&)
{
    if (!touches.empty())
        highlight(touches.front()->locationIn(this));
}

void NumberPad::touchesCancelled(const ui::TouchList&, const ui::Event&)
{
    deactivateAll();
}

// The key under the finger when it lifts is the one that counts, not the one where the touch
// began. The keys are cleared before any early return, so none stays lit.
void NumberPad::touchesEnded(const ui::TouchList& touches, const ui::Event&)
{
    deactivateAll();
    if (touches.empty())
        return;
    const ui::Point point = touches.front()->locationIn(this);
    for (const auto& key : keys()) {
        if (key->frame().contains(point)) {
            keyReleased(*key);
            return;
        }
    }
}

void NumberPad::keyReleased(NumberPadGrid& key)
{
    // The local pointer holds the field while its delegate and listeners run.
    auto field = textField_.lock();
    if (!field)
        return;
    if (key.isReturn())
        endEditing(*field);
    else if (key.isBackspace())
        backspace(*field);
    else if (key.dialVideo() || key.dialCall())
        dial(*field, key.dialVideo());
    else
        type(*field, key.numberLabel()->text());
}

void NumberPad::endEditing(ui::TextField& field)
{
    // The screens resign the field there; the pad does not.
    if (auto* delegate = field.delegate())
        delegate->didEndEditing(field);
}

void NumberPad::backspace(ui::TextField& field)
{
    if (field.text().empty())
        return;
    if (field.endOfDocument().offset == 1)
        setCallUI(true);
    const auto selected = field.selectedTextRange();
    if (!selected)
        return;
    ui::Range range = rangeFromTextRange(*selected, field);
    if (range.location == 0)
        return;
    // With no selection the character before the caret goes: a caret at 3 gives location 2, length
    // 1, and ends up at 2. A selection from 2 to 5 is removed as it is, with location 2 and length
    // 3.
    if (range.length == 0)
        range = { range.location - 1, 1 };
    bool allowed = true;
    if (auto* delegate = field.delegate())
        allowed = delegate->shouldChangeCharactersInRange(field, range, "");
    if (allowed)
        field.replaceRange(ui::TextRange::fromRange(range), "");
    field.sendActions(ui::ControlEvent::EditingChanged);
    field.setSelectedTextRange(ui::TextRange::fromRange({ range.location, 0 }));
}

void NumberPad::dial(ui::TextField& field, bool video)
{
    if (field.text().empty())
        return;
    // The message names only the kind of call and carries no number. It is posted before the field
    // is told that editing ended.
    foundation::NotificationCenter::defaultCenter().post(
        video ? numVideoMeetingNotification : numAudioMeetingNotification);
    endEditing(field);
}

// Replaces the selection with the key's label, or inserts it at a bare caret. In "5123" with
// offsets 1 to 3 selected, the key "7" asks the delegate about location 1, length 2, and leaves
// "573".
void NumberPad::type(ui::TextField& field, const std::string& text)
{
    const auto selected = field.selectedTextRange();
    if (!selected)
        return;
    const ui::Range range = rangeFromTextRange(*selected, field);
    bool allowed = true;
    if (auto* delegate = field.delegate())
        allowed = delegate->shouldChangeCharactersInRange(field, range, text);
    if (allowed)
        field.replaceRange(*selected, text);
    // Sent whether or not the delegate allowed the change, so listeners should read the field's
    // text and not assume that it differs.
    field.sendActions(ui::ControlEvent::EditingChanged);
}

void NumberPad::drawRect(ui::GraphicsContext& context, const ui::Rect&)
{
    context.save();
    context.setLineWidth(0.5);
    context.setShouldAntialias(false);
    context.setStrokeColor(ui::Color::rgb255(160, 160, 120));
    const double height = bounds().height();
    // Ends the vertical lines at the bottom of the last row, leaving out the strip that the
    // shortened keys free on a tall phone: 5 points for each of 4 or 5 rows.
    const double bottom = isTallPhone() ? height - (isSimple_ ? 20 : 25) : height;
    std::vector<ui::Point> segments;
    for (int column = 0; column < 3; ++column) {
        const double x = keySize_.width * column;
        segments.push_back({ x, 0 });
        segments.push_back({ x, bottom });
    }
    // Counts the lines between rows, one fewer than the rows themselves. Points go into the list
    // in pairs, a start and an end for each line.
    const int rows = isSimple_ ? 3 : 4;
    for (int k = 1; k <= rows; ++k) {
        const double y = keySize_.height * k;
        segments.push_back({ 0, y });
        segments.push_back({ bounds().width(), y });
    }
    context.strokeLineSegments(segments);
    context.restore();
}
