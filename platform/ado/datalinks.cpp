#include "datalinks.h"
