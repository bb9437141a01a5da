#pragma once

#include "tregistrationtree.h"

// The registration tree as the program's windows use it: four properties in
// the program's own terms over the control's Connected, ForceLogin,
// RegistrationType and ShowWhat.
//
// ConnectedYN and RegType are set by the program when it opens a window (the
// connection state and the command's registration type); a window's stored
// design never keeps them.
class TAXRegistrationTree : public TRegistrationTree
{
    Q_OBJECT
    Q_PROPERTY(bool ConnectedYN READ ConnectedYN WRITE setConnectedYN STORED false)
    Q_PROPERTY(bool ForceLoginYN READ ForceLoginYN WRITE setForceLoginYN)
    Q_PROPERTY(qvRegistrationType RegType READ RegType WRITE setRegType STORED false)
    Q_PROPERTY(qvShowWhat RegShowWhat READ RegShowWhat WRITE setRegShowWhat STORED false)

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
