#pragma once
#include <string>

#include "core/ClassForm.h"

// Stand-in with the real component's contract: a full-screen veil that takes all input; the child named
// "Close" closes it (CLOSE_PROMOTION).
class ClassPromotionForm : public ClassForm {
public:
    explicit ClassPromotionForm(std::string InnerLib);
    std::string InnerLib;
    std::string className() const override { return "ClassPromotionForm"; }

private:
    void build();
};
