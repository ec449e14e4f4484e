/*
 * The cell has no setters for its texts: code that fills a row reaches the labels through the
 * getters and writes to them directly. One identifier serves both the class and the constructor's
 * default, so that cells can be reused by name.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// A row of the statistics side menu: six labels for the video mode, and over them the
// audio mode's view with three.
class dataTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "dataViewCell";

    // The last top-level object of the interface file.
    static std::shared_ptr<dataTableViewCell> instanceFromNib();
    // A cell made without an argument carries kIdentifier, the string to ask a table for when
    // looking for a cell to reuse.
    explicit dataTableViewCell(std::string reuseIdentifier = kIdentifier);

    // The getters hand out the pointer by const reference: a caller can change the label but not
    // put another in its place, and must copy the pointer to keep the label beyond the cell.
    const std::shared_ptr<ui::Label>& name_lab() const { return name_lab_; }
    const std::shared_ptr<ui::Label>& local_audio_lab() const { return local_audio_lab_; }
    const std::shared_ptr<ui::Label>& remote_audio_lab() const { return remote_audio_lab_; }
    const std::shared_ptr<ui::Label>& local_video_lab() const { return local_video_lab_; }
    const std::shared_ptr<ui::Label>& remote_video_lab() const { return remote_video_lab_; }
    const std::shared_ptr<ui::Label>& remote_contect_lab() const { return remote_contect_lab_; }
    const std::shared_ptr<ui::View>& audio_view() const { return audio_view_; }
    const std::shared_ptr<ui::Label>& audio_name_lab() const { return audio_name_lab_; }
    const std::shared_ptr<ui::Label>& audio_local_lab() const { return audio_local_lab_; }
    const std::shared_ptr<ui::Label>& audio_remote_lab() const { return audio_remote_lab_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> name_lab_;
    std::shared_ptr<ui::Label> local_audio_lab_;
    std::shared_ptr<ui::Label> remote_audio_lab_;
    std::shared_ptr<ui::Label> local_video_lab_;
    std::shared_ptr<ui::Label> remote_video_lab_;
    std::shared_ptr<ui::Label> remote_contect_lab_;
    std::shared_ptr<ui::View> audio_view_;
    std::shared_ptr<ui::Label> audio_name_lab_;
    std::shared_ptr<ui::Label> audio_local_lab_;
    std::shared_ptr<ui::Label> audio_remote_lab_;
};
