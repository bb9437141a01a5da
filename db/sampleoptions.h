#pragma once

#include <QDate>
#include <QtGlobal>

// Sizes and seed of a generated sample training database. The same options
// (seed and today included) always give the same database.
struct SampleOptions
{
    int participants = 500;
    int events = 120;
    int registrations = 3000;
    quint32 seed = 1;
    // Start dates are spread around the half-years relative to this day.
    QDate today = QDate::currentDate();
};
