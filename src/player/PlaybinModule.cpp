// libtrakola-playbin.so: the playback component over GStreamer, in a library of its own that the
// program opens at the first play (PlaybackComponent::makeDefault), so that a start that plays
// nothing neither loads GStreamer nor the libraries behind it.
#include "PlaybinComponent.h"

extern "C" Q_DECL_EXPORT PlaybackComponent *trakola_make_playbin_component()
{
    return new PlaybinComponent;
}
