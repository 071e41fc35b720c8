#pragma once

#include <memory>

namespace velmora::ui {

// The short chime played on a new draw. Builds without Qt Multimedia have
// none: available() is false and play() does nothing.
class DrawSound {
public:
    DrawSound();
    ~DrawSound();
    DrawSound(const DrawSound&) = delete;
    DrawSound& operator=(const DrawSound&) = delete;

    static bool available();
    // Plays the chime; where no audio output can be had, nothing is heard and
    // nothing else happens.
    void play();

private:
    struct Player;
    std::unique_ptr<Player> m_player;
};

}  // namespace velmora::ui
