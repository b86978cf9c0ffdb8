#include "platform/cp437.hpp"
