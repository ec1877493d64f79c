"""Prints what an independent PSD reader (psd-tools) finds in a file, as JSON.

Usage: psd_tools_dump.py FILE

Pixels are base64 of 8-bit bytes, row after row: the composite as the file's
channels (RGB or RGBA, grey as one channel), each layer as RGBA (straight
alpha, as stored). Layers are listed bottom first, as the file keeps them.
"""
import base64
import json
import sys

import numpy
from psd_tools import PSDImage
from psd_tools.constants import Resource


def as_bytes(array):
    if array is None:
        return None
    return base64.b64encode(numpy.rint(array * 255.0).astype(numpy.uint8).tobytes()).decode('ascii')


def main(path):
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
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main(sys.argv[1])
