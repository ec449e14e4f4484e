#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/EditableTextInput.h"
#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

// A scrolling, multi-line text, editable unless told otherwise. A tap begins editing
// (when the delegate agrees); typing changes the text at the selection, "\n" included.
// Each change the user makes tells the delegate and posts the did-change notification
// with the view as sender; a text set by the program does neither. The content size
// follows the text: its width is the view's, its height the text's plus the insets.
class TextView : public ScrollView, public EditableTextInput {
public:
    static constexpr const char* textDidBeginEditingNotification = "TextViewTextDidBeginEditingNotification";
    static constexpr const char* textDidChangeNotification = "TextViewTextDidChangeNotification";
    static constexpr const char* textDidEndEditingNotification = "TextViewTextDidEndEditingNotification";

    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;

    virtual void setText(std::string text);
    // The text with its runs; a plain text set later drops the runs.
    AttributedString attributedText() const;
    void setAttributedText(AttributedString text);
    const Font& font() const { return font_; }
    virtual void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    // Space between the bounds and the text block, and the padding at each end of a line.
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(EdgeInsets insets);
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding);
    // Where the text is set, in the content's coordinates.
    Rect textRect() const;
    // The height the text takes at the current width.
    double textHeight() const;

    Range selectedRange() const { return editor_.selection(); }
    void setSelectedRange(Range range);
    void scrollRangeToVisible(Range range);

    TextViewDelegate* delegate() const { return textDelegate_.get(); }
    void setDelegate(TextViewDelegate* delegate);
    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate);

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void insertText(const std::string& text) override;

    void setSelectedTextRange(std::optional<TextRange> range) override;
    void replaceRange(TextRange range, const std::string& text) override;

    void layoutSubviews() override;
    void setBounds(const Rect& bounds) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    std::string visibleText() const override { return editor_.text(); }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void firstResponderDidChange(bool isFirst) override;

private:
    void construct();
    std::shared_ptr<View> keepAlive() override { return sharedFromThis(); }
    bool userReplace(Range range, const std::string& text) override;
    void textDidChange() override;
    void startEditing();
    void finishEditing();
    void updateContentSize();

    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets containerInset_ { 8, 0, 8, 0 };
    double padding_ = 5;
    DelegateRef<TextViewDelegate> textDelegate_;
};

} // namespace ui
