#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class Button;
class Image;
class ImageView;
class View;
}

// The join-now sheet the dashboard lays over everything after a meeting that starts at
// once came back ongoing: over a blurred picture of the meeting form, it joins the form's
// meeting with video or audio only. The dashboard makes it once and keeps it; its view
// loads at the first showing, so later showings keep the first picture. Main thread.
class JoinMeetingActionViewController : public ui::ViewController {
public:
    static constexpr const char* kNibName = "JoinMeetingActionViewController";
    static constexpr double kBlurLevel = 2;

    JoinMeetingActionViewController();

    void viewDidLoad() override;

    // The join buttons: the last loaded form joins its meeting, then the sheet closes.
    void rightNowJoinMeetingByVideo();
    void rightNowJoinMeetingByAudio();
    // The dashboard takes the sheet off; the form's navigation goes back to its first screen.
    void closeView();

    // The view's bounds drawn at scale 1.
    static std::shared_ptr<ui::Image> imageWithUIView(ui::View& view);
    // One box convolution of the pixels, edges extended, into a new image of the same size;
    // a failed convolution is logged and leaves that image clear.
    static std::shared_ptr<ui::Image> blurryImage(const std::shared_ptr<ui::Image>& image, double blurLevel);
    // The odd box edge for a level: 50 outside 0 to 1, else the level times 100, made odd
    // below; never under 1.
    static int blurBoxSize(double blurLevel);

    const std::shared_ptr<ui::ImageView>& backgroundImg() const { return backgroundImg_; }

private:
    friend struct JoinMeetingNib;
    void joinAndClose(bool video);

    std::shared_ptr<ui::ImageView> backgroundImg_;
};
