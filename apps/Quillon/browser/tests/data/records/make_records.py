# Writes the stored records of the favourites' oldest form, versions 100 to 104, in the serial
# helper's encoding (integers 4 bytes little-endian; texts a unit count, then UTF-16LE units).
import struct

def long(v):
    return struct.pack('<i', v)

def text(t):
    return long(len(t)) + t.encode('utf-16-le')

def record(version):
    out = long(version)
    if version == 104:
        out += text('https://srv.example:9943') + text('jsmith') + long(4) + long(3) + long(5) + long(2)
    if version >= 103:
        out += long(1) + long(1) + text('chem.png')
    if version == 102:
        out += text('old.png')
    if version >= 101:
        out += text('Tue Mar 05 10:20:30 2024') + text('jsmith')
    out += text('{6F9619FF-8B86-D011-B42D-00C04FC964FF}') + text('Item \u00e9') + text('Label')
    out += text('Protocols\\A\\Item') + text('A comment')
    for v in (7, 1, 0, 0, 1, 0, 1, 0, 1):
        out += long(v)
    return out

for version in range(100, 105):
    with open('v%d.bin' % version, 'wb') as f:
        f.write(record(version))
