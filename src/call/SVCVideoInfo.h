#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One stream of the multi-window call screen: which tile shows it, its kind, its name and
// the size of its picture.
class SVCVideoInfo {
public:
    // Kinds of stream.
    static constexpr int32_t kLocalVideo = 0;
    static constexpr int32_t kRemoteVideo = 1;
    static constexpr int32_t kContentVideo = 2;
    // View ids of the two fixed tiles; remote tiles are numbered from 0.
    static constexpr int32_t kLocalViewId = 100;
    static constexpr int32_t kContentViewId = 200;

    // Width and height 0, not checked.
    SVCVideoInfo(int32_t viewId, int32_t videoType, std::string displayName, int32_t ssrcId);
    static std::shared_ptr<SVCVideoInfo> initWithViewId(
        int32_t viewId, int32_t videoType, std::string displayName, int32_t ssrcId);

    int32_t ssrcId() const { return ssrcId_; }
    void setSsrcId(int32_t id) { ssrcId_ = id; }
    const std::string& displayName() const { return displayName_; }
    void setDisplayName(std::string name) { displayName_ = std::move(name); }
    int32_t viewId() const { return viewId_; }
    void setViewId(int32_t id) { viewId_ = id; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    void setWidth(int32_t width, int32_t height)
    {
        width_ = width;
        height_ = height;
    }
    int32_t eVideoType() const { return eVideoType_; }
    void setEVideoType(int32_t type) { eVideoType_ = type; }
    bool isChecked() const { return isChecked_; }
    void setIsChecked(bool checked) { isChecked_ = checked; }

private:
    int32_t ssrcId_;
    std::string displayName_;
    int32_t viewId_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t eVideoType_;
    bool isChecked_ = false;
};
