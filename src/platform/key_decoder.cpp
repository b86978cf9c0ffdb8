#include "platform/key_decoder.hpp"
