#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What the traffic log shows of a received line.
namespace SimTrafficLog {

// The line with its PINs, PUKs and passwords as "****" (an empty one stays
// empty), everything else byte for byte:
//   AT+CPIN="code"[,"new PIN"]        both codes
//   AT+CPWD="SC","old","new"          both PINs
//   AT+CLCK="SC",mode,"PIN"           the PIN
//   AT+CGDCONT=...,user,password,...  the sixth and seventh parameters,
//                                     counted from 0: user and password
//   AT_IHIBINFO="KEY,22,slot,name,code,std,str,multi"      the code
//   AT_IHIBINFO="KEY,44,n,apnType,user,password[,a.b.c.d]" the password
// The AT commands are found as the module reads them: "AT" in either case,
// commands chained with ';', several command lines cut by CR, a command line
// after the Ctrl-Z or ESC that ends a message text. A line the module or the
// board would refuse (an unclosed quote, an unquoted code, a stray comma in a
// board field) still has whatever could be its secret masked.
QByteArray withSecretsMasked(QByteArrayView line);

} // namespace SimTrafficLog
