"""Prints what an independent PSD reader (psd-tools) finds in a file, as JSON.

Usage: psd_tools_dump.py FILE

Pixels are base64 of 8-bit bytes, row after row: the composite as the file's
channels (RGB or RGBA, grey as one channel), each layer as RGBA (straight
alpha, as stored). Layers are listed bottom first, as the file keeps them. Any warning the reader
logs fails the run (exit status 3): it reads broken files with a warning.
"""
import base64
import json
import logging
import sys

import numpy
from psd_tools import PSDImage
from psd_tools.constants import Resource


def as_bytes(array):
    if array is None:
        return None
    return base64.b64encode(numpy.rint(array * 255.0).astype(numpy.uint8).tobytes()).decode('ascii')


class Warnings(logging.Handler):
    """Keeps every warning the reader logs: a file it warns about is broken."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.seen = []

    def emit(self, record):
        self.seen.append(record.getMessage())


def main(path):
    warnings = Warnings()
    logging.getLogger().addHandler(warnings)
    logging.captureWarnings(True)
    psd = PSDImage.open(path)
    out = {
        'mode': int(psd.color_mode),
        'depth': psd.depth,
        'channels': psd.channels,
        'width': psd.width,
        'height': psd.height,
        'composite': as_bytes(psd.numpy()),
        'layers': [],
    }
    resolution = psd.image_resources.get_data(Resource.RESOLUTION_INFO)
    if resolution is not None:
        # Stored as 16.16 fixed-point numbers.
        out['resolution'] = [resolution.horizontal / 65536.0, resolution.vertical / 65536.0]
    for layer in psd:
        record = layer._record
        out['layers'].append({
            'name': layer.name,
            'opacity': layer.opacity,
            'blend': layer.blend_mode.value.decode('latin-1'),
            'visible': layer.visible,
            'transparency_protected': record.flags.transparency_protected,
            'left': layer.left,
            'top': layer.top,
            'width': layer.width,
            'height': layer.height,
            'pixels': as_bytes(layer.numpy()),
        })
    if warnings.seen:
        sys.stderr.write('psd-tools warned:\n' + '\n'.join(warnings.seen) + '\n')
        sys.exit(3)
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main(sys.argv[1])
