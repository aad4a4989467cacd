// Names parameterised cases after their `name` field, so failures read well.
#pragma once

#include <string>

struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const { return info.param.name; }
};
