#pragma once

#include "tregistrationtree.h"

// The registration tree as the program's windows use it: four properties in
// the program's own terms over the control's Connected, ForceLogin,
// RegistrationType and ShowWhat.
//
// ConnectedYN is the control's live connection state, set by the program
// when a window opens; it is never kept in a window's stored design.
class TAXRegistrationTree : public TRegistrationTree
{
    Q_OBJECT
    Q_PROPERTY(bool ConnectedYN READ ConnectedYN WRITE setConnectedYN STORED false)
    Q_PROPERTY(bool ForceLoginYN READ ForceLoginYN WRITE setForceLoginYN)
    Q_PROPERTY(qvRegistrationType RegType READ RegType WRITE setRegType)
    Q_PROPERTY(qvShowWhat RegShowWhat READ RegShowWhat WRITE setRegShowWhat)

public:
    enum qvRegistrationType { ParticipantSubEvent, ParticipantSuperEvent, SubEventSuperEvent };
    Q_ENUM(qvRegistrationType)
    enum qvShowWhat { ShowAll, ShowCurrent };
    Q_ENUM(qvShowWhat)

    explicit TAXRegistrationTree(QWidget *parent = nullptr);

    bool ConnectedYN() const;
    void setConnectedYN(bool value);
    bool ForceLoginYN() const;
    void setForceLoginYN(bool value);
    // 0 and 1 give their own type, any other value SubEventSuperEvent.
    qvRegistrationType RegType() const;
    void setRegType(qvRegistrationType value);
    // Any non-zero ShowWhat gives ShowCurrent.
    qvShowWhat RegShowWhat() const;
    void setRegShowWhat(qvShowWhat value);
};
