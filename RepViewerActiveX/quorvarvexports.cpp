// The server exports of libQuorvARV.so.
#include "comserver.h"
#include "quorvarvserver.h"

QUORVIA_COM_SERVER(QuorvARVServer::classes, QuorvARVServer::typeLibrary)
