#pragma once

#include "engine/storage/cFileClass.h"

namespace zaltor {

class DesktopFileType;

// Project files ("zlp") open in the program from the desktop: the class "Zaltor.Project" in the
// registry stand-in, kept through the engine's file-class object, and the desktop's own type
// files beside it.
class ProjectFileType
{
public:
    explicit ProjectFileType(cFileClass &fileClass);

    // ExtensionEvaluate writes the class when it is missing and leaves the extension to a class
    // that has it; ExtensionRegister takes the extension, the earlier class kept as backup;
    // ExtensionUnregister removes the class and gives the extension back.
    void Register(RegistrationAction action);
    // The captions of the shell verbs, in the language of this moment.
    void RegisterVerbAliases();

    // The desktop's files for the program as it runs now.
    static DesktopFileType desktopType();

private:
    cFileClass &m_fileClass;
};

} // namespace zaltor
