#include "components/libplaycore/player/player_sound.h"

#include <algorithm>

#include "components/libplaycore/audio/audio_player.h"
#include "components/libplaycore/playcore.h"

namespace playcore {

struct PlayerSound::Impl {
    AudioPlayer player;
};

PlayerSound::PlayerSound() : m_impl(std::make_unique<Impl>())
{
    m_impl->player.SetCodec(PLAYCORE_AUDIO_G711A); // until a head says otherwise
}

PlayerSound::~PlayerSound() = default;

bool PlayerSound::Start() { return m_impl->player.PlaySound(true) == PLAYCORE_OK; }

void PlayerSound::Stop() { m_impl->player.PlaySound(false); }

bool PlayerSound::IsPlaying() const { return m_impl->player.IsSoundOn(); }

void PlayerSound::SetVolume(int volume) { m_impl->player.SetVolume(std::clamp(volume, 0, 100)); }

void PlayerSound::Input(const uint8_t* data, int length, uint64_t /*stamp*/)
{
    // Sound plays in arrival order; a bad frame is dropped.
    m_impl->player.InputStreamFrame(data, length);
}

} // namespace playcore
