#pragma once

#include <cstddef>
#include <memory>

namespace zaltor {

class ProjectBase;
class cProject;

// A project as the engine takes it: the document, which the program and the operations use, and
// the same object as the model sees it. Made from the project's pointer where cProject is known,
// so the model never needs to.
struct ProjectHandle
{
    ProjectHandle(std::nullptr_t = nullptr) {}
    template <typename Project>
    ProjectHandle(const std::shared_ptr<Project> &project)
        : document(project)
        , base(project.get())
    {}

    std::shared_ptr<cProject> document;
    ProjectBase *base = nullptr;
};

} // namespace zaltor
