#pragma once

#include <optional>
#include <string>

class VRPickView;

// What a picker panel tells its owner when OK is tapped: the result text, none when the
// list had nothing to pick. Optional.
class VRPickViewDelegate {
public:
    virtual ~VRPickViewDelegate() = default;
    virtual void toobarDonBtnHaveClick(VRPickView& pickView, const std::optional<std::string>& resultString) { }
};
