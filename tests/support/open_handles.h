// How many descriptors (Linux) or handles (Windows) the process holds open, to see that a load gives back what it
// opens.
#pragma once

#include <cstddef>

std::size_t OpenHandles();
