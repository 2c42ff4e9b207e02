// Random words from the operating system's generator.
#include "platform/qt/QtRandom.h"

#include <QRandomGenerator>

namespace banko {

uint64_t QtRandom::nextWord() { return QRandomGenerator::system()->generate64(); }

}  // namespace banko
