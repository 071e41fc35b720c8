/*
 * Plays a short synthesized chime when built with sound support; otherwise available() is false
 * and play() does nothing. chimeWave builds a complete 16-bit mono PCM WAV in memory. play writes
 * it once to a temporary file and keeps a QSoundEffect on that file for every later chime.
 */
#include "shell/ui/notices/draw_sound.h"

#ifdef VELMORA_HAVE_SOUND
#include <QByteArray>
#include <QDir>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>
#endif

namespace velmora::ui {

#ifdef VELMORA_HAVE_SOUND

namespace {

constexpr int kSampleRate = 22050;

// Appends the low size bytes of value, least significant first; for example, 0x1234 with size 2
// appends 0x34 and then 0x12.
void putLittleEndian(QByteArray& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Two short bell tones, a fifth apart, as a 16-bit mono WAV file.
QByteArray chimeWave()
{
    constexpr double kPi = 3.14159265358979323846;
    const struct {
        double start, frequency;
    } tones[] = {{0.0, 987.77}, {0.11, 1479.98}};
    // 0.45 s at 22050 Hz gives 9922 samples (9922.5 truncated), which is 19844 bytes of data.
    const int samples = static_cast<int>(0.45 * kSampleRate);
    QByteArray data;
    data.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / kSampleRate;
        double value = 0;
        for (const auto& tone : tones) {
            const double since = t - tone.start;
            if (since < 0)
                continue;
            // Each tone ramps up over 4 ms, then decays as exp(-9t). It adds its fundamental and a
            // second harmonic at a quarter of the strength. The second tone joins at 0.11 s.
            const double attack = std::min(1.0, since / 0.004);
            value += attack * std::exp(-since * 9.0)
                * (std::sin(2 * kPi * tone.frequency * since) + 0.25 * std::sin(4 * kPi * tone.frequency * since));
        }
        // The 0.32 scale and the clamp keep the sum of overlapping tones inside the 16-bit range;
        // a value of 1.0 becomes 0.32 × 32767, about 10485.
        const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value * 0.32, -1.0, 1.0) * 32767));
        putLittleEndian(data, static_cast<std::uint16_t>(sample), 2);
    }
    QByteArray wave("RIFF");
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 8 for the fmt header,
    // 16 of fmt data and 8 for the data header, which makes 36, plus the samples.
    putLittleEndian(wave, static_cast<std::uint32_t>(36 + data.size()), 4);
    wave.append("WAVEfmt ");
    putLittleEndian(wave, 16, 4);
    putLittleEndian(wave, 1, 2);  // PCM
    putLittleEndian(wave, 1, 2);  // mono
    putLittleEndian(wave, kSampleRate, 4);
    // The byte rate is 22050 samples × 2 bytes; the block align is 2 and there are 16 bits per
    // sample.
    putLittleEndian(wave, kSampleRate * 2, 4);
    putLittleEndian(wave, 2, 2);
    putLittleEndian(wave, 16, 2);
    wave.append("data");
    putLittleEndian(wave, static_cast<std::uint32_t>(data.size()), 4);
    wave.append(data);
    return wave;
}

}  // namespace

// The sound effect plays from a file, so the chime is written to a
// temporary one that lives as long as the player.
struct DrawSound::Player {
    QTemporaryFile file;
    QSoundEffect effect;
};

DrawSound::DrawSound() = default;
DrawSound::~DrawSound() = default;

bool DrawSound::available()
{
    return true;
}

void DrawSound::play()
{
    // Made at the first chime: most runs never play one.
    if (!m_player) {
        auto player = std::make_unique<Player>();
        player->file.setFileTemplate(QDir::tempPath() + QStringLiteral("/velmora-chime-XXXXXX.wav"));
        // On a failed write, m_player stays empty and the partly built player is discarded, so the
        // next call tries again.
        if (!player->file.open() || player->file.write(chimeWave()) < 0 || !player->file.flush())
            return;
        player->effect.setSource(QUrl::fromLocalFile(player->file.fileName()));
        player->effect.setVolume(0.6f);
        // The temporary file stays open and lives as long as m_player, so the effect's source
        // stays readable.
        m_player = std::move(player);
    }
    m_player->effect.play();
}

#else

struct DrawSound::Player {};

DrawSound::DrawSound() = default;
DrawSound::~DrawSound() = default;

bool DrawSound::available()
{
    return false;
}

void DrawSound::play() {}

#endif

}  // namespace velmora::ui
