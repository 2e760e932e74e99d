#include "stamper/stamper.h"

namespace morvenix {

void PlaceText(Stamper&) {}

}  // namespace morvenix
