#include "adoconnection.h"
