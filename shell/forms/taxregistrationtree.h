#pragma once

#include "tregistrationtree.h"

// The registration tree as the program's windows use it: four properties in
// the program's own terms over the control's Connected, ForceLogin,
// RegistrationType and ShowWhat.
//
// ConnectedYN and RegType are set by the program when it opens a window (the
// connection state and the command's registration type): the inspector does
// not offer them and a window's stored design never keeps them. RegShowWhat,
// the view of the trees, is part of the window's design.
class TAXRegistrationTree : public TRegistrationTree
{
    Q_OBJECT
    Q_PROPERTY(bool ConnectedYN READ ConnectedYN WRITE setConnectedYN STORED false DESIGNABLE false)
    Q_PROPERTY(bool ForceLoginYN READ ForceLoginYN WRITE setForceLoginYN)
    Q_PROPERTY(qvRegistrationType RegType READ RegType WRITE setRegType STORED false DESIGNABLE false)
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
