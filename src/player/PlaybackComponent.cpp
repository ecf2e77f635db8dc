#include "PlaybackComponent.h"

#include "PlaybinComponent.h"

namespace
{
PlaybackComponent::Maker &installedMaker()
{
    static PlaybackComponent::Maker maker;
    return maker;
}
} // namespace

std::unique_ptr<PlaybackComponent> PlaybackComponent::makeDefault()
{
    if (const Maker &maker = installedMaker())
        return maker();
    return std::make_unique<PlaybinComponent>();
}

void PlaybackComponent::installMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}
