/*
 * Counts the objects inside, so that only the first to enter and the last to leave write to the
 * log.
 */
#include "demo/SensorLamp.h"

namespace demo {

void SensorLamp::triggerEnter(host::Object& other) {
    if (inside_++ == 0) log(Label + " on (" + other.name() + ")");
}

void SensorLamp::triggerExit(host::Object& other) {
    if (inside_ > 0 && --inside_ == 0) log(Label + " off (" + other.name() + ")");
}

}  // namespace demo
