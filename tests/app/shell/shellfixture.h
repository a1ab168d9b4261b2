#pragma once
// A program context made of test doubles, for the shell integration tests.

#include "windowdoubles.h"

using ShellFixture = WindowDoubles<>;
