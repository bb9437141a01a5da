#include "jetsql.h"
