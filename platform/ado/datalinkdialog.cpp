#include "datalinkdialog.h"
