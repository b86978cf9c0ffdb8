#include "console/number_item.hpp"
