#include "logindialog.h"
