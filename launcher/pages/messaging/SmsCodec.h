#pragma once
// SMS PDU codec: being written.
