#pragma once

namespace ui {
class Button;
class Label;
} // namespace ui

// The looks of the call controls that both the call screens and the call manager draw,
// kept in one place so a redraw from an engine event matches a press.
struct CallControlLook {
    // The mute control: it mutes while the microphone is on.
    static void showMic(ui::Label& label, ui::Button& button, bool micOn);
    // The camera control: it stops the video while the camera is on.
    static void showCamera(ui::Label& label, ui::Button& button, bool cameraOn);
    // The loudspeaker control and its hint, shown while the loudspeaker is on.
    static void showSpeaker(ui::Button& button, ui::Label& hint, bool speakerOn);
};
