/*
 * Maps four properties of the registration tree onto the base control's. Connected and ForceLogin
 * pass straight through, while the registration type and the view convert between the enums and
 * the control's integer codes.
 */
#include "taxregistrationtree.h"

TAXRegistrationTree::TAXRegistrationTree(QWidget *parent) : TRegistrationTree(parent)
{
}

bool TAXRegistrationTree::ConnectedYN() const
{
    return Connected();
}

void TAXRegistrationTree::setConnectedYN(bool value)
{
    setConnected(value);
}

bool TAXRegistrationTree::ForceLoginYN() const
{
    return ForceLogin();
}

void TAXRegistrationTree::setForceLoginYN(bool value)
{
    setForceLogin(value);
}

TAXRegistrationTree::qvRegistrationType TAXRegistrationTree::RegType() const
{
    switch (RegistrationType()) {
    case 0:
        return ParticipantSubEvent;
    case 1:
        return ParticipantSuperEvent;
    default:
        return SubEventSuperEvent;
    }
}

void TAXRegistrationTree::setRegType(qvRegistrationType value)
{
    // The enum's numeric value is written as is: SubEventSuperEvent becomes 2, which reads back
    // through the default branch.
    setRegistrationType(int(value));
}

TAXRegistrationTree::qvShowWhat TAXRegistrationTree::RegShowWhat() const
{
    return ShowWhat() != 0 ? ShowCurrent : ShowAll;
}

void TAXRegistrationTree::setRegShowWhat(qvShowWhat value)
{
    // Written as 1 or 0 only, so a read after a write gives back the same view.
    setShowWhat(value == ShowCurrent ? 1 : 0);
}
