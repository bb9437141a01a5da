#include "adorecordset.h"
