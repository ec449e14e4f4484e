/*
 * Describes the profile to the model layer: a name, a key and a list pairing each field name with
 * its member.
 */
#include "components/TerminalProfile.h"

const ModelClass& TerminalProfile::modelClass()
{
    // Built on the first call and shared afterwards. The key names the first field, so both must
    // change together; sipPassword alone is declared with secretField.
    static const ModelClass cls(ModelDescription("TerminalProfile").key("terminalProfileId"),
        {
            field("terminalProfileId", &TerminalProfile::terminalProfileId_),
            field("internalSipServer", &TerminalProfile::internalSipServer_),
            field("internalSipProtocol", &TerminalProfile::internalSipProtocol_),
            field("externalSipServer", &TerminalProfile::externalSipServer_),
            field("externalSipProtocol", &TerminalProfile::externalSipProtocol_),
            field("sipUserName", &TerminalProfile::sipUserName_),
            field("sipAuthName", &TerminalProfile::sipAuthName_),
            secretField("sipPassword", &TerminalProfile::sipPassword_),
        },
        &make<TerminalProfile>);
    return cls;
}
