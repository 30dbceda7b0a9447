#include <gtest/gtest.h>

#include "memory_window.h"
