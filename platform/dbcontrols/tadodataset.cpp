/*
 * Maps the component's command kind onto the recordset's command-type constant; cmdUnknown falls
 * through to CmdUnknown.
 */
#include "tadodataset.h"

#include "adorecordset.h"

int TADODataSet::commandType() const
{
    switch (m_kind) {
    case cmdTable:
        return AdoRecordset::CmdTable;
    case cmdTableDirect:
        return AdoRecordset::CmdTableDirect;
    case cmdText:
        return AdoRecordset::CmdText;
    case cmdUnknown:
        break;
    }
    return AdoRecordset::CmdUnknown;
}
