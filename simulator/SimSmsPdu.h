#pragma once
// SatSim's SMS PDU encoder and decoder: being written.
