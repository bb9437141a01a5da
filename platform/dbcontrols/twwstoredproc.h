#pragma once

#include "tadostoredproc.h"

// The control pack's stored procedure; refused on opening like the ADO one.
class TwwStoredProc : public TADOStoredProc
{
    Q_OBJECT

public:
    explicit TwwStoredProc(QObject *parent = nullptr) : TADOStoredProc(parent) {}
};
