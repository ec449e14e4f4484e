/*
 * Stateless drawing of the microphone, camera and loudspeaker controls: each call takes the new
 * on/off value and sets text and image together. Nothing is remembered here, so callers pass the
 * current state each time.
 */
#include "call/CallControlLook.h"

#include "components/PublicUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

void CallControlLook::showMic(ui::Label& label, ui::Button& button, bool micOn)
{
    label.setText(PublicUtil::multiLanguageString(micOn ? "video.control.btn.mute" : "video.control.btn.unmute"));
    button.setBackgroundImage(ui::Image::named(micOn ? "icon_mute_on" : "icon_mute_off"));
}

void CallControlLook::showCamera(ui::Label& label, ui::Button& button, bool cameraOn)
{
    label.setText(
        PublicUtil::multiLanguageString(cameraOn ? "video.control.btn.stopVideo" : "video.control.btn.startVideo"));
    button.setBackgroundImage(ui::Image::named(cameraOn ? "icon_local_video" : "icon_local_mute"));
}

void CallControlLook::showSpeaker(ui::Button& button, ui::Label& hint, bool speakerOn)
{
    button.setSelected(speakerOn);
    hint.setText(PublicUtil::multiLanguageString("Please use earphone"));
    hint.setHidden(!speakerOn);
    // The image goes to the state the button has just been put in: the Selected slot when the
    // loudspeaker is on, otherwise the call that names no state.
    if (speakerOn)
        button.setBackgroundImage(ui::Image::named("icon_handsfree_off.png"), ui::ControlState::Selected);
    else
        button.setBackgroundImage(ui::Image::named("icon_handsfree_on.png"));
}
