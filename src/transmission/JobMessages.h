// SPDX-License-Identifier: Apache-2.0
#pragma once
// The messages of a send job: the only way a job's worker and the port libraries reach the window
// the job runs on.

#include "framework/Types.h"

constexpr UINT WM_SER_CONFIG = WM_USER + 0x7D0;
constexpr UINT WM_PROGRESS_OPEN = WM_USER + 0x7D1;
constexpr UINT WM_PROGRESS_CLOSE = WM_USER + 0x7D2;
constexpr UINT WM_PROGRESS_STEP = WM_USER + 0x7D3;
constexpr UINT WM_PROGRESS_CANCEL = WM_USER + 0x7D4;
constexpr UINT WM_WAIT_TIMED = WM_USER + 0x7D5;
constexpr UINT WM_WAIT_OPEN = WM_USER + 0x7D6;
constexpr UINT WM_WAIT_CLOSE = WM_USER + 0x7D7;
// A job that printed its logo: the status bar says so (the text is the sender's job status).
constexpr UINT WM_JOB_STATUS = WM_USER + 0x7D8;
