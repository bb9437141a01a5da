// The server exports of libQuorvReg.so.
#include "comserver.h"
#include "quorvregserver.h"

QUORVIA_COM_SERVER(QuorvRegServer::classes, QuorvRegServer::typeLibrary)
