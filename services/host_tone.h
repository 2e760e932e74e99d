// The tone output on the host.
#ifndef MORVENIX_SERVICES_HOST_TONE_H_
#define MORVENIX_SERVICES_HOST_TONE_H_

#include <memory>

#include "services/tone.h"

namespace morvenix {

// The best tone output the host offers; finding none is silent, and waits
// still last their length.
std::unique_ptr<ToneOutput> NewHostToneOutput();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_TONE_H_
