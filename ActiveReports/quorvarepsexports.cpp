// The server exports of libQuorvAReps.so.
#include "comserver.h"
#include "quorvarepsserver.h"

QUORVIA_COM_SERVER(QuorvARepsServer::classes, QuorvARepsServer::typeLibrary)
