// SPDX-License-Identifier: Apache-2.0
#pragma once
// The common base of objects passed without their type, as a view-update hint is: the receiver
// asks for the kind it knows with dynamic_cast.

class CObject {
public:
    virtual ~CObject() = default;
};
