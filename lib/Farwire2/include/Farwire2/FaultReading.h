#pragma once
// How a stub reads a fault, in place of the runtime's own reading, which every stub calls twice:
// before its response (check 1: a fault in the body instead of the response) and after a failed
// read of the response (check 0).
//
// - Only a tag mismatch of the response (another element in the body) is read as a fault; any other
//   failure of the read closes the connection and is returned as it is.
// - A body without a fault keeps the tag mismatch, where the runtime would return the HTTP status.
// - The fault code chooses the result whatever SOAP version and prefix the fault came in:
//   Server or Receiver SOAP_SVR_FAULT, Client or Sender SOAP_CLI_FAULT, MustUnderstand
//   SOAP_MUSTUNDERSTAND, VersionMismatch SOAP_VERSIONMISMATCH, any other SOAP_FAULT.
struct soap;

int farwire2_recv_fault(soap* context, int check);
