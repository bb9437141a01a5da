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

    // The creation handler again: the viewer gets the shared connection's text and provider.
    Q_INVOKABLE void FormCreate(QObject *Sender);
    // The close handler: the window is freed once it has closed (Action = caFree).
    Q_INVOKABLE void FormClose(QObject *Sender, int &Action);

private:
    void FormCreate(AdoConnection *connection);

    TARPreview *FPreview = nullptr;
};

// The preview form variable offered to scripts (none unless a script sets it).
extern TqvPreviewForm *qvPreviewForm;
