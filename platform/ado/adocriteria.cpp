#include "adocriteria.h"
