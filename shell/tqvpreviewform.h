#pragma once

#include <QWidget>

class AdoConnection;
class TARPreview;

// A preview window: one report in the hosted report viewer control. It hands
// the control the shared connection's text and provider when created and is
// freed when it closes.
class TqvPreviewForm : public QWidget
{
    Q_OBJECT

public:
    // connection: the shared connection whose text and provider the viewer receives.
    explicit TqvPreviewForm(AdoConnection *connection, QWidget *parent = nullptr);

    TARPreview *preview() const { return FPreview; }

private:
    void FormCreate(AdoConnection *connection);

    TARPreview *FPreview = nullptr;
};
