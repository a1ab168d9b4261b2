// Anchors the doubles library (the doubles themselves are header-only).
#include "fakehttptransfer.h"
#include "fakes.h"
